// Cookie bites: cuts up to eight toothed round bites out of the cookie's picture. The
// picture covers the tile, so its texture coordinates are tile units (y down).
uniform int bite_count;
uniform vec4 bites[8];       // centre x, centre y, radius (tile units), growth 0..1
uniform vec3 bite_shape[8];  // teeth, notch (of the radius), sharpness

const float SOFT_EDGE = 0.006;  // tile units: about a pixel on the board

// How much of the point the bite takes away, 0 (untouched) to 1 (gone).
float bite_cover(vec2 p, vec4 bite, vec3 shape) {
    float radius = bite.z * bite.w;
    if (radius <= 0.0) return 0.0;
    vec2 d = p - bite.xy;
    float dist = length(d);
    float inner = radius * (1.0 - shape.y);
    if (dist < inner - SOFT_EDGE) return 1.0;
    // Each tooth carves a rounded scallop into the cookie; between two teeth a point of
    // cookie is left standing. Sharper teeth: rounder scallops, finer points.
    float tooth = pow(abs(cos(0.5 * shape.x * atan(d.y, d.x))), 1.0 / shape.z);
    float rim = radius * (1.0 + shape.y * (2.0 * tooth - 1.0));
    return 1.0 - smoothstep(rim - SOFT_EDGE, rim + SOFT_EDGE, dist);
}

void main() {
    vec4 color = texture2D(u_texture, v_uv) * v_color;
    float keep = 1.0;
    for (int i = 0; i < 8; ++i) {
        if (i >= bite_count) break;
        keep *= 1.0 - bite_cover(v_uv, bites[i], bite_shape[i]);
    }
    gl_FragColor = vec4(color.rgb, color.a * keep);
}
