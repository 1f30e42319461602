// SPDX-License-Identifier: MIT
#include "engine/tables.h"
