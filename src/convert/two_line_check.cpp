#include "convert/two_line_check.h"
