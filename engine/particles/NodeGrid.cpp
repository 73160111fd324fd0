#include "engine/particles/NodeGrid.h"

namespace engine {

NodeGrid* NodeGrid::create() { return createAutoreleased<NodeGrid>(); }

} // namespace engine
