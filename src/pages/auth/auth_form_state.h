#pragma once

#include "widgets/page/form_submit_state.h"

// The sign-in forms' submit state: the one every form page has.
using AuthFormState = FormSubmitState;
