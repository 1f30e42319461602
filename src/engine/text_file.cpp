// SPDX-License-Identifier: MIT
#include "engine/text_file.h"
