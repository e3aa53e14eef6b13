#pragma once

namespace fake {
class FakeService;

// The office tasks of the demo user: "/tasks" (the list, or the steps of one
// task with "parentTaskId"), one task, create, edit, status, delete, progress
// notes, dependencies, attachments and "/upload/single". Kept in memory, so
// a change shows on the next read. A task id of "missing" answers 404, a
// status change to "CANCELLED" of a task with open steps 409.
void installTaskRoutes(FakeService &service);
} // namespace fake
