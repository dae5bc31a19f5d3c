#include "io/console.h"
