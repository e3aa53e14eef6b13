#pragma once

class DioClient;
class FilePicker;

// What the skills, brand kit and help pages use beyond the page context:
// the client their requests go through and where the brand kit's files are
// picked. The route group hands in the process's own; a test its stand-in
// client and a scripted picker.
struct BrandPagesSetup
{
    DioClient *client = nullptr;
    FilePicker *files = nullptr;
};
