// SPDX-License-Identifier: MIT
#include "engine/evaluator.h"
