#include "numtext/digits.h"
