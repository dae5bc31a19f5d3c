#include "io/text_file.h"
