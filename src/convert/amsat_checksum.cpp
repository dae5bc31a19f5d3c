#include "convert/amsat_checksum.h"
