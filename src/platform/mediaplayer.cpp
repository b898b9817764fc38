#include "platform/mediaplayer.h"
