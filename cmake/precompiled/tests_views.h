// The view tests' common headers, over those of the views they test.
#pragma once

#include "views.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
