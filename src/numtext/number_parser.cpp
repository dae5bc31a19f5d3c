#include "numtext/number_parser.h"
