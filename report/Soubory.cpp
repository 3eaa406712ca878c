#include "report/Soubory.h"
