#pragma once

namespace testing_support {

// Runs each call through the library's own function and through ours in one state and
// gives back both outcomes as text: the values with their types, or the error.
// The state needs the standard libraries and a global install() that puts ours in place;
// then compare(name, arguments...) returns the library's outcome and ours.
inline constexpr char kPatternComparison[] = R"lua(
local original = {find = string.find, match = string.match, gmatch = string.gmatch, gsub = string.gsub}
local originalGsub = string.gsub
install()
assert(string.find ~= original.find and ('').find == string.find, 'the functions were not replaced')

local function describe(ok, ...)
  local parts = {tostring(ok)}
  for i = 1, select('#', ...) do
    local value = select(i, ...)
    local kind = math.type(value) or type(value)
    if not ok then
      -- A replaced library function has no name the error could give.
      value = originalGsub(tostring(value), "to '[%w.?]+'", "to 'f'")
    end
    parts[#parts + 1] = kind .. ':' .. tostring(value)
  end
  return table.concat(parts, ' ')
end

local function outcome(library, name, arguments)
  local f = library[name]
  if name ~= 'gmatch' then return describe(pcall(f, table.unpack(arguments, 1, arguments.n))) end
  return describe(pcall(function()
    local seen = {}
    for a, b, c in f(table.unpack(arguments, 1, arguments.n)) do
      seen[#seen + 1] = tostring(a) .. ',' .. tostring(b) .. ',' .. tostring(c)
    end
    return table.concat(seen, '|')
  end))
end

function compare(name, ...)
  local arguments = table.pack(...)
  -- Ours first: under a deadline it gives up (raising the time-out again here) where the
  -- library would run for hours.
  local ours = outcome(string, name, arguments)
  return outcome(original, name, arguments), ours
end
)lua";

}  // namespace testing_support
