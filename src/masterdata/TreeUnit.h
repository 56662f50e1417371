#pragma once
// The category tree holder lives in widgets, where every window kind reaches it.
#include "widgets/TreeUnit.h"
