// SPDX-License-Identifier: MIT
#include "engine/tokenizer.h"

#include <gtest/gtest.h>
