// A core file that reaches into the windows: the layer check must reject it.
#include <QWidget>

#include "gui/library/findwin.h"
