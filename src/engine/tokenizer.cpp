// SPDX-License-Identifier: MIT
#include "engine/tokenizer.h"
