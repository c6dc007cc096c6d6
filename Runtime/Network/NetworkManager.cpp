#include "Runtime/Network/NetworkManager.h"

IMPLEMENT_CLASS(NetworkManager)
