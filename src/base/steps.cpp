#include "base/steps.h"
