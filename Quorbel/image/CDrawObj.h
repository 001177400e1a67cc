#pragma once
// An overlay drawing object of the picture window's drawing tools. The tools and their drawing
// come with the picture window; until then the document only owns what they would put in its list.
class CDrawObj {
public:
    virtual ~CDrawObj() = default;
};
