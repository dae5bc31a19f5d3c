#include "numtext/extended.h"
