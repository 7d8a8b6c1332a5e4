#pragma once
// The whole class library: the application, windows and message maps, device contexts and GDI
// objects, files, exceptions and maps.

// platform
#include "platform/afx/app.h"
#include "platform/afx/dc.h"
#include "platform/afx/dc_geometry.h"
#include "platform/afx/exception.h"
#include "platform/afx/file.h"
#include "platform/afx/gdi_object.h"
#include "platform/afx/map_ptr_to_word.h"
#include "platform/afx/mdi.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/register_class.h"
#include "platform/afx/wait_cursor.h"
#include "platform/afx/wnd.h"
