#include "numtext/field_template.h"
