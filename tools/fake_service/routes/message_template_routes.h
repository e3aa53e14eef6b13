#pragma once

namespace fake {
class FakeService;

// "/messaging/templates": the templates of each channel, the WhatsApp sync,
// and create, update and delete answering with the template as stored.
void installMessageTemplateRoutes(FakeService &service);
} // namespace fake
