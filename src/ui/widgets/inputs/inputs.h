#pragma once
// The inputs package. SearchBar is taken from search_input.h itself.
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/inputs/date_input.h"
#include "ui/widgets/inputs/phone_input.h"
