#include "supporto.h"
