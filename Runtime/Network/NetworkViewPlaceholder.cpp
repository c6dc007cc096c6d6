/*
 * Supplies the class registration that goes with the placeholder's header declaration.
 */
#include "Runtime/Network/NetworkViewPlaceholder.h"

IMPLEMENT_CLASS(NetworkView)
