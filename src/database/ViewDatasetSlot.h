#pragma once

// The views' browse queries on the main connection, with their SQL lines, which outlive the view
// manager. The views layer makes them over the data module's main connection and the data module
// owns them, so that they go before its connections; only the views layer knows their columns.
class ViewDatasetSlot
{
public:
    virtual ~ViewDatasetSlot() = default;
    // Closes the browse queries (their SQL lines stay).
    virtual void CloseViewDatasets() = 0;
};
