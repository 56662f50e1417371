#pragma once
// Grid layouts live with the grid in widgets, where every window kind reaches them.
#include "widgets/GridStyle.h"
