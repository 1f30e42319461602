// SPDX-License-Identifier: MIT
#include "engine/values.h"
