#pragma once

// The phase of a paged list's first-page load.
enum class PaginationState { Initial, Loading, Loaded, Error };
