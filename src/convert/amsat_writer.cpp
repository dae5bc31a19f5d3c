#include "convert/amsat_writer.h"
