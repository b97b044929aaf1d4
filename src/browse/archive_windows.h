// The four archive windows, as start-up makes them (app/startup.cpp):
// each class has a default constructor that builds the window completely
// and hidden, and a global reference of the window's name that its
// destructor clears.
#pragma once

#include "browse/form_company.h"
#include "browse/form_demo.h"
#include "browse/form_patches.h"
#include "browse/form_reviews.h"
