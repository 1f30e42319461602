// SPDX-License-Identifier: MIT
#include "engine/builtins.h"
