// Precompiled for every layer of the library: Qt and the platform layer's
// headers that nearly every unit includes. Parsing them is most of what a
// unit costs to compile; the public headers are still checked on their own
// without it (lib/CMakeLists.txt).
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/classes/Filer.h"
#include "framework/classes/PropInfo.h"
#include "framework/db/DB.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
