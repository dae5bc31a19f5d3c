#include "io/screen_model.h"
