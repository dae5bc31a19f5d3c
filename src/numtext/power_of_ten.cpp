#include "numtext/power_of_ten.h"
