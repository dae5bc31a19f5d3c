#include "numtext/arithmetic.h"
