#include "convert/field_cutter.h"
