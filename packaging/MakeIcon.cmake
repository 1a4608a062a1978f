# Makes the application icon from the mascot's own pictures: its body, open eyes, smile and cap, placed
# as the mascot's rig places them (assets/sprites/mascot/RIG.md), on a round sky-blue badge.
# cmake -DMASCOT=<assets/sprites/mascot> -DOUT=<icon.svg> -P MakeIcon.cmake
function(inner file var)
  file(READ ${MASCOT}/${file} text)
  string(REGEX REPLACE "<svg[^>]*>" "" text "${text}")
  string(REPLACE "</svg>" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

inner(body.svg body)
inner(eyes_open.svg eyes)
inner(mouth_smile.svg mouth)
inner(cap.svg cap)

# The rig's pictures in body space (pivot offsets from RIG.md): eyes at (160, 122) with pivot (90, 45),
# the mouth at (160, 170) with pivot (55, 28), the cap at (160, 32) with pivot (90, 100). The whole figure
# spans x 0..320 and y -68..310; it is centred on the badge.
file(WRITE ${OUT} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">
  <!-- Made by the build from the mascot's pictures (packaging/MakeIcon.cmake). -->
  <circle cx=\"256\" cy=\"256\" r=\"240\" fill=\"#8ED6F5\" stroke=\"#4A2C2A\" stroke-width=\"12\"/>
  <circle cx=\"256\" cy=\"270\" r=\"196\" fill=\"#D4F1FC\" opacity=\"0.6\"/>
  <g transform=\"translate(77, 118) scale(1.12)\">
    <g>${body}</g>
    <g transform=\"translate(70, 77)\">${eyes}</g>
    <g transform=\"translate(105, 142)\">${mouth}</g>
    <g transform=\"translate(70, -68)\">${cap}</g>
  </g>
</svg>
")
