#include "Runtime/Network/MasterServerInterface.h"

IMPLEMENT_CLASS(MasterServerInterface)
