/*
 * Keeps the meta flags in force as a stack of accumulated values, so the functor sees a field's
 * own flags together with those of the structures around it.
 */
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(TransferInstructionFlags options, bool writeBack)
    : m_Functor(nullptr), m_CurrentFlags(kNoTransferFlags), m_Options(options), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(kNoTransferFlags);
}

void PPtrRemapTransfer::PushMetaFlag(TransferMetaFlags flags)
{
    // With 0x1 on top, pushing 0x2 stores 0x3, so popping needs no recomputation.
    m_CurrentFlags = flags | m_MetaFlagStack.back();
    m_MetaFlagStack.push_back(m_CurrentFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The bottom entry (0) is never dropped.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_CurrentFlags = m_MetaFlagStack.back();
}
