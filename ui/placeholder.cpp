// The window's sources live in this folder.
namespace oblast {}
