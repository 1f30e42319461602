// SPDX-License-Identifier: MIT
#include "engine/regexp.h"
