# exp(x) rounded upward, computed in C with Velloran's vl_cr_exp.
client_exp_upward <- function(x) .Call(client_exp_upward_c, as.double(x))

# log(x) rounded downward and upward: a two-column matrix (lower, upper).
client_log_enclosure <- function(x) .Call(client_log_enclosure_c, as.double(x))

# The variant of Velloran's library, through the C API.
client_variant <- function() .Call(client_variant_c)
