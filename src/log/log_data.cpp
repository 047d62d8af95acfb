// The tables of the logarithm family, compiled once (see log_data.h).  The
// included files are generated; each names its generator.
#include "log_data.h"

VL_BEGIN_DATA

#include "log_tables.inc"

#include "log2_tables.inc"

#include "log1p_tables.inc"

#include "log_wide_consts.inc"

VL_END_DATA
