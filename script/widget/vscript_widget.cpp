// Makes widgets scriptable: the framework hands every "on:<event>" property to the engine.
#include "script/widget/vscript_info.h"
#include "script/widget/vscript_widget.h"

ret_t vscript_widget_register(void) {
  return widget_set_on_handler_installer(vscript_info_install);
}
