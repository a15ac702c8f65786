// A source that includes one header, LAYER_PROBE_HEADER, and is compiled with the include folders
// of one layer's target alone: tests/check_layers.sh builds it to see which headers that layer
// can reach.
#include LAYER_PROBE_HEADER
