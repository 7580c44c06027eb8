#include "demo/screens/analysis/analysis_screens.h"
