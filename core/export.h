// Symbol visibility: the library hides everything by default; entry points
// and exception classes that cross the library boundary are marked here.
#pragma once

#define KF_EXPORT __attribute__((visibility("default")))
