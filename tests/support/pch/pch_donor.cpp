// Builds the test areas' shared precompiled header; nothing else lives here.
