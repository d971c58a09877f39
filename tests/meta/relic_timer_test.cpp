#include "meta_fixture.h"
