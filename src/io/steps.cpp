#include "io/steps.h"
