#pragma once

// Registered beside the per-organization clients; it has no state and no operation.
class OrganizationAuthResolver {};
