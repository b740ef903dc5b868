#include "platform/core/Busy.h"

namespace platform {
namespace {

// Only the UI thread runs animations and scenes.
int g_depth = 0;

}  // namespace

BusyScope::BusyScope()
{
    ++g_depth;
}

BusyScope::~BusyScope()
{
    --g_depth;
}

bool Busy()
{
    return g_depth > 0;
}

}  // namespace platform
